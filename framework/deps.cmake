# The file formats live in their own small library so that the packing tool can share them.
add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/formats ${CMAKE_CURRENT_BINARY_DIR}/formats)
target_link_libraries(framework PUBLIC framework_formats engine_assets)
