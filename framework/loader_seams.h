#pragma once
// Connects the archive loader, the message centre and the asset sweep to the boot host's seams; the executable calls it
// once before the first frame.
namespace HallFramework {
void RegisterLoaderSeams();
}
