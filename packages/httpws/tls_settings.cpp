#include "packages/httpws/tls_settings.h"

#include "engine/web/tls_trust.h"

namespace httpws {

// One trust setting for the whole process: the engine's web requests read the same file.
void TlsSettings::SetCaFile(std::string path) { engine::TlsTrust::SetExtraCaFile(std::move(path)); }

std::string TlsSettings::CaFile() { return engine::TlsTrust::ExtraCaFile(); }

}  // namespace httpws
