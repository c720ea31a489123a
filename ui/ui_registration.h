#pragma once
// The hall's UI components for scene data (type registry) and for scripts (binding registry).
namespace hall {

void RegisterHallUiTypes();
// Adds the script classes to the binding's global-class step.
void RegisterHallUiBindings();

}  // namespace hall
