# Doxygen's input filter for the public headers (sed -E). The headers are written with plain
# comments: a comment block directly above a declaration describes it, and a comment after a
# member on its line describes that member (units, defaults). This turns them into doc comments
# for Doxygen only; the headers themselves stay as they are.
# The file's opening comment describes the file.
1i\/// @file
1,/^#pragma once/s#^//( ?)#///\1#
/^#pragma once/,${
# Section rules ("// ---- events ----") only group members for the reader of the header.
/^\s*\/\/ -{2,}/b
s#^(\s*)//( |$)#\1///\2#
s#^(\s*[^/ ][^"]*[;,{])\s+// #\1  ///< #
}
