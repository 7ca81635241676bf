# The central database's layouts on servers of the test's own: TLS and several hosts, a standby that takes over.
extrato_test(test_standby_takeover SOURCES StandbyTakeoverTest.cpp
  LIBS extrato_import_screens extrato_testsupport extrato_test_responder extrato_statement_generator PostgreSQL::PostgreSQL Qt6::Test)
target_include_directories(test_standby_takeover PRIVATE ${CMAKE_SOURCE_DIR}/tests/gui)

extrato_test(test_central_addresses SOURCES CentralAddressesTest.cpp LIBS extrato_testsupport Qt6::Widgets)
target_include_directories(test_central_addresses PRIVATE ${CMAKE_SOURCE_DIR}/tests/gui)
