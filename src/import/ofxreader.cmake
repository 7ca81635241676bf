# The OFX statement reader: plain Qt Core, no database and no widgets. It throws ModuleError, a header of src/db.
add_library(extrato_ofxreader STATIC
  ${CMAKE_CURRENT_LIST_DIR}/YMOFXReader.cpp ${CMAKE_CURRENT_LIST_DIR}/YMOFXReader.h
)
target_include_directories(extrato_ofxreader PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../db)
target_link_libraries(extrato_ofxreader PUBLIC Qt6::Core)
