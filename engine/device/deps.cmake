find_package(SQLite3 REQUIRED)
target_link_libraries(engine_device PUBLIC SQLite::SQLite3)
