#pragma once
// The script side of the archive loader: what the loader asks of the script host (start the
// scripts, take script archives, game script folders), the hubs the boot host raises, and the
// loader's, registry's and hubs' members that scripts call.
#include "framework/host_services.h"

namespace hall {

// The script host's part of the host services (calls by name, collection, the hubs' raises).
HallFramework::ScriptServices ScriptHostServices();

// Gives the archive loader and the message centre the script host (start the scripts, game
// script folders, the socket handler); once, before the first frame.
void ConnectLoaderToScriptHost();

// Adds the loader, registry and hub classes to the binding registry's steps.
void RegisterLoaderBindings();

// Scene data may name the script host ("HallFramework.LuaManager") and SupportScreenRotate.
void RegisterScriptHostTypes();

}  // namespace hall
