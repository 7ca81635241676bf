extrato_test(test_screen_bases
  SOURCES FrameworkTestApplication.cpp ScreenBasesFixture.h EntryGrid5Test.cpp DetailGrid5Test.cpp
  LIBS extrato_screenbases extrato_testsupport Qt6::Test)
