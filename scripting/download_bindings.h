#pragma once
// Downloads for scripts: the engine's web requests (module Engine.Networking), the resumable
// DownloadFile and its DownloadHandlerEx, and HallFramework.TALMOREX_ThreadDownloadFile.
#include "binding/state.h"

namespace hall {

void RegisterEngineWebClasses(lua::State& state);
void RegisterResumableDownloads(lua::State& state);
void RegisterThreadDownloadFile(lua::State& state);

}  // namespace hall
