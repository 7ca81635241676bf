# The text of bank files: byte-order marks, UTF-8 or Windows-1252, lines. Plain Qt Core; it throws ModuleError, a
# header of src/db that comes with its money.
add_library(extrato_bankfile_text STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LineSource.cpp ${CMAKE_CURRENT_LIST_DIR}/LineSource.h
  ${CMAKE_CURRENT_LIST_DIR}/TextEncoding.cpp ${CMAKE_CURRENT_LIST_DIR}/TextEncoding.h
)
target_include_directories(extrato_bankfile_text PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_bankfile_text PUBLIC extrato_cents Qt6::Core)

# The OFX statement reader: the tag finder, the numbers of the file and the rules of the banks. No database and no
# widgets.
add_library(extrato_ofxreader STATIC
  ${CMAKE_CURRENT_LIST_DIR}/OfxNumbers.cpp ${CMAKE_CURRENT_LIST_DIR}/OfxNumbers.h
  ${CMAKE_CURRENT_LIST_DIR}/OfxTags.cpp ${CMAKE_CURRENT_LIST_DIR}/OfxTags.h
  ${CMAKE_CURRENT_LIST_DIR}/YMOFXReader.cpp ${CMAKE_CURRENT_LIST_DIR}/YMOFXReader.h
)
target_include_directories(extrato_ofxreader PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_ofxreader PUBLIC extrato_bankfile_text)

# The fixed-width statement files (Febraban 240 columns and the 200-column TXT layout) read into entries and
# balances. No database and no widgets.
add_library(extrato_fixedwidth STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FebrabanFile.cpp ${CMAKE_CURRENT_LIST_DIR}/FebrabanFile.h
  ${CMAKE_CURRENT_LIST_DIR}/FebrabanLots.cpp ${CMAKE_CURRENT_LIST_DIR}/FebrabanLots.h
  ${CMAKE_CURRENT_LIST_DIR}/FixedWidthRecord.cpp ${CMAKE_CURRENT_LIST_DIR}/FixedWidthRecord.h
  ${CMAKE_CURRENT_LIST_DIR}/ReaderTraits.cpp ${CMAKE_CURRENT_LIST_DIR}/ReaderTraits.h
  ${CMAKE_CURRENT_LIST_DIR}/StatedBalances.cpp ${CMAKE_CURRENT_LIST_DIR}/StatedBalances.h
  ${CMAKE_CURRENT_LIST_DIR}/StatementEntry.h
  ${CMAKE_CURRENT_LIST_DIR}/TxtFile.cpp ${CMAKE_CURRENT_LIST_DIR}/TxtFile.h
)
target_include_directories(extrato_fixedwidth PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_fixedwidth PUBLIC extrato_bankfile_text extrato_cents)
