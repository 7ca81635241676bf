extrato_test(test_ofx_reader SOURCES OfxReaderTest.cpp OfxReaderTextTest.cpp LIBS extrato_ofxreader Qt6::Core)
