# The statement data model and the screens' work without widgets: every write of the statement tables,
# the screens' queries, the account selection, the browser's row rules and month, the undo actions and the statement report layouts.
set(statement_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(extrato_statement_core STATIC
  ${statement_dir}/AccountSelection.cpp ${statement_dir}/AccountSelection.h
  ${statement_dir}/BrowserRowRules.cpp ${statement_dir}/BrowserRowRules.h
  ${statement_dir}/MonthSheet.cpp ${statement_dir}/MonthSheet.h
  ${statement_dir}/StatementLock.cpp ${statement_dir}/StatementLock.h
  ${statement_dir}/StatementModel.cpp ${statement_dir}/StatementModel.h
  ${statement_dir}/StatementQueries.cpp ${statement_dir}/StatementQueries.h
  ${statement_dir}/StatementReports.cpp ${statement_dir}/StatementReports.h
  ${statement_dir}/StatementUndo.cpp ${statement_dir}/StatementUndo.h
)
target_include_directories(extrato_statement_core PUBLIC ${statement_dir})
target_link_libraries(extrato_statement_core PUBLIC extrato_report extrato_core)
