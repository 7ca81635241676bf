extrato_test(test_bankfile_text SOURCES LineSourceTest.cpp LIBS extrato_bankfile_text Qt6::Core)
