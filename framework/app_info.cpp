/*
 * Gives the changeable product and channel values their starting contents; the packed game list
 * starts empty.
 */
#include "framework/app_info.h"

namespace HallFramework {

std::string AppInfo::centerName = "global_main";
std::string AppInfo::PackageName = "com.talmorex.hall";
std::string AppInfo::Country = "Global";
std::string AppInfo::PackageShowName = "Talmorex";
std::string AppInfo::ChannelID = "24102";
std::string AppInfo::moduleName = "Hall";
int AppInfo::InPackGameID = 2021;
// Each doubled backslash is one character, so the value reads Channel\android\google.
std::string AppInfo::SourcePath = "Channel\\android\\google";
std::string AppInfo::IOSResPrefix = "talmorex_";
std::vector<std::string> AppInfo::InPackGameName;

}  // namespace HallFramework
