# Writes of two workstations on one database, each on a session and thread of its own, on both engines.
extrato_test(test_workstation_locks SOURCES WorkstationLocksTest.cpp LIBS extrato_testsupport extrato_statement_core)
