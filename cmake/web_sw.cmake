# Writes the site's service worker: cmake -DSITE=<site folder> -DTEMPLATE=web/sw.js -P web_sw.cmake
#
# Every file of the site but sw.js itself goes into the list the worker caches, and the version
# is the start of a SHA-256 over their names and contents: any change to any file makes a new
# sw.js, which is what tells an installed copy of the game that a new version is out.
# In the template, @TS_BUILD_VERSION@, @TS_SITE_FILES@ (a JSON array of names) and
# @TS_SITE_DIGESTS@ (a JSON object: name to SHA-256, hex) are replaced.

if(NOT SITE OR NOT TEMPLATE)
  message(FATAL_ERROR "usage: cmake -DSITE=<dir> -DTEMPLATE=<sw.js> -P web_sw.cmake")
endif()

# First the page's list of the sizes of the program and the start packs (its loading bar counts
# them as they arrive, unpacked, whatever the server's encoding): index.html's {/*sizes*/...}.
if(EXISTS ${SITE}/index.html)
  set(sizes "")
  file(GLOB counted RELATIVE ${SITE} ${SITE}/tilestack.wasm ${SITE}/tilestack-start-*.data)
  list(SORT counted)
  foreach(name ${counted})
    file(SIZE ${SITE}/${name} size)
    if(sizes)
      string(APPEND sizes ",")
    endif()
    string(APPEND sizes "\"${name}\":${size}")
  endforeach()
  file(READ ${SITE}/index.html page)
  string(REGEX REPLACE "{/\\*sizes\\*/[^}]*}" "{/*sizes*/${sizes}}" page "${page}")
  file(WRITE ${SITE}/index.html.new "${page}")
  file(COPY_FILE ${SITE}/index.html.new ${SITE}/index.html ONLY_IF_DIFFERENT)
  file(REMOVE ${SITE}/index.html.new)
endif()

file(GLOB names LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)

set(digests "")
set(TS_SITE_FILES "")
set(TS_SITE_DIGESTS "")
foreach(name ${names})
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  if(TS_SITE_FILES)
    string(APPEND TS_SITE_FILES ", ")
    string(APPEND TS_SITE_DIGESTS ",\n  ")
  endif()
  string(APPEND TS_SITE_FILES "\"${name}\"")
  string(APPEND TS_SITE_DIGESTS "\"${name}\": \"${digest}\"")
endforeach()
set(TS_SITE_FILES "[${TS_SITE_FILES}]")
set(TS_SITE_DIGESTS "{\n  ${TS_SITE_DIGESTS}\n}")
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 TS_BUILD_VERSION)

# The template's comment lines are for its readers, not for every visitor's download.
file(READ ${TEMPLATE} text)
string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "" text "${text}")
string(CONFIGURE "${text}" text @ONLY)
file(WRITE ${SITE}/sw.js.new "${text}")
file(COPY_FILE ${SITE}/sw.js.new ${SITE}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/sw.js.new)
list(LENGTH names count)
message(STATUS "sw.js: version ${TS_BUILD_VERSION}, ${count} files")
