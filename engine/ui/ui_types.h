#pragma once
// Registers every UI component with the type registry, with the fields scene and template files
// set: AddComponent by name, scene loading, Instantiate and saving all go through it.
namespace engine::ui {

// Idempotent.
void RegisterUiTypes();

}  // namespace engine::ui
