#pragma once
// Deep links come from outside the application (a web page, another app, a message), so a link
// is taken only when it is a well-formed URL with an application or web scheme and carries no
// script and no path that climbs out of a folder.
#include <optional>
#include <string>

namespace hall {

// Why the link is refused; none when it may be taken.
std::optional<std::string> DeepLinkProblem(const std::string& url);

}  // namespace hall
