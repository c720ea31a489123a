#pragma once
// A malformed clip or controller file: names the file and the field at fault, the way scene files
// report theirs.
#include <stdexcept>
#include <string>

namespace engine {

class AnimationDataError : public std::runtime_error {
public:
    AnimationDataError(std::string file, std::string field, const std::string& problem)
        : std::runtime_error(file + ": " + (field.empty() ? "" : field + ": ") + problem),
          file_(std::move(file)),
          field_(std::move(field)) {}
    const std::string& file() const { return file_; }
    const std::string& field() const { return field_; }

private:
    std::string file_, field_;
};

}  // namespace engine
