#pragma once
// The script side of the archive loader: what the loader asks of the script host (start the
// scripts, take script archives, game script folders), the hubs the boot host raises, and the
// loader's, registry's and hubs' members that scripts call.
namespace hall {

// Fills the loader's and the boot host's seams with the script host; once, before the first frame.
void RegisterScriptHostSeams();

// Adds the loader, registry and hub classes to the binding registry's steps.
void RegisterLoaderBindings();

// Scene data may name the script host ("HallFramework.LuaManager") and SupportScreenRotate.
void RegisterScriptHostTypes();

}  // namespace hall
