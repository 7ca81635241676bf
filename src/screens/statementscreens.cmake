# The statement screens (widgets).
add_library(extrato_statement_screens STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancario.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancario.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancarioDetalhe.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancarioDetalhe.h
  ${CMAKE_CURRENT_LIST_DIR}/StatementMonthView.cpp ${CMAKE_CURRENT_LIST_DIR}/StatementMonthView.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancarioRelatorio.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancarioRelatorio.h
)
target_include_directories(extrato_statement_screens PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_statement_screens PUBLIC
  extrato_module extrato_screenbases extrato_lookups extrato_statement_core extrato_item_checks extrato_import_screens
  extrato_report_screens Qt6::Widgets)
