# Writes the third-party notices the Windows installer puts beside hshield.exe: what the program
# carries compiled in, as it is linked statically there (CLI11, OpenSSL's libcrypto, the mingw-w64
# runtime and GCC's C++ runtime), each with the copyright file of the Debian package it came from.
# cmake -DOUTPUT=... -DOPENSSL_VERSION=... -DCLI11=... -DOPENSSL=... -DMINGW=... -DGCC=...
#       -P notices.cmake
foreach(var OUTPUT OPENSSL_VERSION CLI11 OPENSSL MINGW GCC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "notices.cmake: ${var} is not set")
  endif()
endforeach()
string(REPEAT "=" 72 rule)
set(text
"Third-party notices for hshield.exe (Helion Shield for Windows)
${rule}

Helion Shield is licensed under the Apache License 2.0 (see the copyright file beside this
one). hshield.exe is linked statically: it carries the code listed here, each part under its
own licence.
")
foreach(part "CLI11;BSD-3-Clause;${CLI11}"
             "OpenSSL ${OPENSSL_VERSION} (libcrypto, built from Debian's source package);Apache-2.0;${OPENSSL}"
             "mingw-w64 runtime and winpthreads;Zope Public License, MIT and others, as listed;${MINGW}"
             "GCC runtime libraries (libgcc, libstdc++);GPL-3.0+ with the GCC Runtime Library Exception;${GCC}")
  list(GET part 0 name)
  list(GET part 1 licence)
  list(GET part 2 file)
  file(READ ${file} notice)
  string(APPEND text "\n${rule}\n${name}\nLicense: ${licence}\n${rule}\n\n${notice}")
endforeach()
file(WRITE ${OUTPUT}.tmp "${text}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
