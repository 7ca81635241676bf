extrato_test(test_framework_widgets
  SOURCES FrameworkTestApplication.cpp NumEditTest.cpp FrameworkDialogTest.cpp FrameworkLanguageTest.cpp
          FrameworkMessageBoxTest.cpp FrameworkControlsTest.cpp DateEditTest.cpp
  LIBS extrato_framework Qt6::Test)
