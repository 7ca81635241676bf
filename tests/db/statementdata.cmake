# The statement screens' queries, account selection and undo actions, without widgets, on both engines.
extrato_test(test_statement_data
  SOURCES StatementQueriesTest.cpp AccountSelectionTest.cpp StatementUndoTest.cpp
  LIBS extrato_testsupport extrato_statement_core)
