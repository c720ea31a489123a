#pragma once
// Connects the boot components to the engine UI (the splash background's fade); the executable
// calls it once before the first frame.
namespace hall {
void RegisterUiSeams();
}
