# The text of bank files: byte-order marks, UTF-8 or Windows-1252, lines. Plain Qt Core; it throws ModuleError, a
# header of src/db.
add_library(extrato_bankfile_text STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LineSource.cpp ${CMAKE_CURRENT_LIST_DIR}/LineSource.h
  ${CMAKE_CURRENT_LIST_DIR}/TextEncoding.cpp ${CMAKE_CURRENT_LIST_DIR}/TextEncoding.h
)
target_include_directories(extrato_bankfile_text PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../db)
target_link_libraries(extrato_bankfile_text PUBLIC Qt6::Core)

# The OFX statement reader: the tag finder, the numbers of the file and the rules of the banks. No database and no
# widgets.
add_library(extrato_ofxreader STATIC
  ${CMAKE_CURRENT_LIST_DIR}/OfxNumbers.cpp ${CMAKE_CURRENT_LIST_DIR}/OfxNumbers.h
  ${CMAKE_CURRENT_LIST_DIR}/OfxTags.cpp ${CMAKE_CURRENT_LIST_DIR}/OfxTags.h
  ${CMAKE_CURRENT_LIST_DIR}/YMOFXReader.cpp ${CMAKE_CURRENT_LIST_DIR}/YMOFXReader.h
)
target_include_directories(extrato_ofxreader PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_ofxreader PUBLIC extrato_bankfile_text)
