# The statement data model: every write of the statement tables, without widgets.
add_library(extrato_statement_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/StatementModel.cpp ${CMAKE_CURRENT_LIST_DIR}/StatementModel.h
)
target_include_directories(extrato_statement_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_statement_core PUBLIC extrato_core)
