#pragma once
// The host's static toolbox: folders, the framework's log calls, file and folder operations, text
// encodings, digests and ciphers, number and time formatting, network helpers and a few engine
// shortcuts. Only the path fields and the log switch are state.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/bytes.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace HallFramework {

using engine::Bytes;
// A loosely typed value as scripts hand it over (nil, boolean, integer, number, text).
using UtilValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

// Malformed input to a conversion (not a number, bad Base64, bad \u escape).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A byte array marked to reach scripts as a byte string (the binding's byte-string wrapper).
struct LuaByteBuffer {
    Bytes buffer;
};

struct IpAddress {
    enum class Family { InterNetwork, InterNetworkV6 };
    Family family = Family::InterNetwork;
    std::string text;
};

class Util {
public:
    // Folders; filled at first use from the engine's folders and platform.
    static const std::string& dataPath();
    static const std::string& wwwPath();
    static const std::string& userPath();
    static const std::string& logPath();
    static bool hasLog;
    // Recomputes the folders (after the engine's folders change, e.g. in tests).
    static void RecomputePaths();

    // Logging: "<tick>\t[Log] text" and so on.
    static void Log(const std::string& str);
    static void LogWarning(const std::string& str);
    static void LogError(const std::string& str);
    static void LogException(const std::exception& e);
    // (milliseconds since system start / 10) modulo 10000.
    static std::int64_t Tick();

    // Environment and platform.
    static bool CheckEnvironment();
    static int CheckRuntimeFile();
    static std::string GetPlatform();
    static bool NetAvailable();
    static bool IsWifi();
    static void Vibrate();
    static void CopyToClipboard(const std::string& input);
    static void GetUploadedImage();
    static void CaptureScreenShot(const std::function<void()>& callback);

    // Files and folders.
    static void CreateDirectory(const std::string& path);
    static bool HasFile(const std::string& path);
    static std::string ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const std::string& content);
    static std::optional<Bytes> ReadBytes(const std::string& path);
    static void WriteBytes(const std::string& path, const Bytes& content);
    static void WriteAllLines(const std::string& path, const std::vector<std::string>& lines);
    static void DeleteFile(const std::string& path);
    static void RemoveFile(const std::string& path);
    static bool RenameFile(const std::string& path, const std::string& newpath);
    static void DeleteDirectory(const std::string& path);
    static void ClearDirectory(const std::string& path);
    static void DeleteSomeKindFiles(const std::string& dirPath, const std::string& pattern, bool recursion);
    static std::optional<std::vector<std::string>> GetAllFileNameWithExtension(const std::string& path,
                                                                               const std::string& extension);
    static std::int64_t GetFilesSizeEndsWith(const std::string& dirPath, const std::string& endStr);
    static std::string md5file(const std::string& file);
    static std::string LoadFileByXXTea(const std::string& path);
    static void SaveFileByXXTea(const std::string& path, const std::string& content);

    // Text, encodings, digests and ciphers.
    static bool IsNullOrEmpty(const std::optional<std::string>& str);
    static Bytes ToUTF8Bytes(const std::string& input);
    static std::string FromUTF8Bytes(const Bytes& input);
    static Bytes StrEncode(const std::string& str);
    static std::string Base64(const std::string& input);
    static std::string EncodeBase64(const std::string& input);
    static std::string DecodeBase64(const std::string& input);
    static std::string Md5(const std::string& input);
    static std::string Md5_GB(const std::string& input);
    static std::string HmacSHA256(const std::string& input, const std::optional<std::string>& secret);
    static std::string UrlEncode(const std::string& str, const std::string& mode);
    static std::string EncodeNonAsciiCharacters(const std::string& value);
    static std::string DecodeEncodedNonAsciiCharacters(const std::string& value);
    static std::string GetAllSectionsItems(const std::string& fileStrs, const std::string& sections);
    static std::string AESEncrypt(const std::string& text, const std::string& password);
    static std::string AESDecrypt(const std::string& text, const std::string& password);
    static std::string RSAEncrypt(const std::string& publickey, const std::string& content);
    static std::string RSADecrypt(const std::string& privatekey, const std::string& content);
    static Bytes DecompressGZip(const Bytes& bytes);

    // Numbers and time.
    static std::int32_t Int(const UtilValue& o);
    static std::int64_t Long(const UtilValue& o);
    static std::string String(const UtilValue& o);
    static float Float(const UtilValue& o);
    static int Random(int min, int max);
    static float RandomF(float min, float max);
    static std::int64_t GetTime();
    static std::int64_t GetTimeStamp(bool bflag);
    static std::string GetTimeFormat(const std::string& time);
    static std::string MergeChip(std::int64_t value);

    // Network.
    static bool ParseIpFromHost(const std::string& host, std::optional<IpAddress>& address);
    static std::string GetIPAddress();
    static bool CheckHttpUrl(const std::string& uriName);
    using TextCallback = std::function<void(const std::string&)>;
    static void HttpWebRequest(const std::string& url, const TextCallback& onResponse, const TextCallback& onError);

    // Scripts and engine objects.
    static std::optional<std::vector<std::any>> CallMethod(const std::string& module, const std::string& func,
                                                           const std::vector<std::any>& args);
    static void ClearMemory();
    static void UnloadUnusedAssets();
    static bool UObjectDestroyed(const engine::Object* obj);
    // Destroys every child's object, last child first: at once when `flag`, else at frame end.
    static void ClearChild(engine::Transform* go, bool flag);
    static LuaByteBuffer ByteToLuaByteBuffer(Bytes buf);
    static Bytes LuaByteBufferToByte(const LuaByteBuffer& data);

    // Key-value store shortcuts.
    static void SaveToPrefs(const std::string& key, const std::string& data);
    static std::string GetFromPrefs(const std::string& key);
};

}  // namespace HallFramework
