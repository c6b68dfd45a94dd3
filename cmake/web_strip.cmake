# Copies a page file without its whole-line // comments (they are for its readers, not for every
# visitor's download): cmake -DIN=<file> -DOUT=<file> -P web_strip.cmake
if(NOT IN OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DIN=<file> -DOUT=<file> -P web_strip.cmake")
endif()
file(READ ${IN} text)
string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "" text "${text}")
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
