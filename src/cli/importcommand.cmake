# The import verb runs the import core.
target_link_libraries(extrato PRIVATE extrato_import_core)
