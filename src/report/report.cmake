# The banded report painter: layouts, page flow and output to any paged device (PDF, printer);
# Qt Gui, the database layer and the shared services only, so the cores and the command-line tool can lay
# reports out. The preview window and the printing are widgets: src/framework.
add_library(extrato_report STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ColumnSet.cpp ${CMAKE_CURRENT_LIST_DIR}/ColumnSet.h
  ${CMAKE_CURRENT_LIST_DIR}/FieldFormat.cpp ${CMAKE_CURRENT_LIST_DIR}/FieldFormat.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintHook.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintHook.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportDocument.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportDocument.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportLayout.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportRenderer.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportRenderer.h
  ${CMAKE_CURRENT_LIST_DIR}/RodapeRelatorio.cpp ${CMAKE_CURRENT_LIST_DIR}/RodapeRelatorio.h
  ${CMAKE_CURRENT_LIST_DIR}/RowSet.cpp ${CMAKE_CURRENT_LIST_DIR}/RowSet.h
)
target_include_directories(extrato_report PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_report PUBLIC extrato_core extrato_dataset Qt6::Gui)
