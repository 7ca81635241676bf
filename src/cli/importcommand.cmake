# The import and report verbs run the import core; what they share about running an import.
target_sources(extrato PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ImportRun.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportRun.h)
target_link_libraries(extrato PRIVATE extrato_import_core)
