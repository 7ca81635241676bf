# The searches and checks of the statement entry screen's items, on the demo registers of both engines.
extrato_test(test_item_checks SOURCES ItemChecksTest.cpp ItemSearchesTest.cpp ItemFixture.h
             LIBS extrato_item_checks extrato_testsupport)
