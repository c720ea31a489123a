#pragma once
// Scene-data types and script classes of the tween components, the money effects, the screen
// fit and the visual effects.
namespace hall {

void RegisterToolkitTypes();
void RegisterToolkitBindings();

}  // namespace hall
