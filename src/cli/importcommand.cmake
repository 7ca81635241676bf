# The import and report verbs run the import core; what they share about running an import, and the
# import verb's report.
target_sources(extrato PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ImportRun.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportRun.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportReport.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportReport.h)
target_link_libraries(extrato PRIVATE extrato_import_core)
