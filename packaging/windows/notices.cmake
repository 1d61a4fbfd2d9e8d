# Writes the third-party notices the Windows installer puts beside hshield.exe and helion-shield.exe:
# what the programs carry compiled in, as they are linked statically there (CLI11 in the tool,
# brotli's decoder and the page set's npm packages in the window program, OpenSSL's libcrypto, the
# mingw-w64 runtime and GCC's C++ runtime in both), each with the copyright file of the Debian
# package it came from, or the licence texts the page build listed.
# cmake -DOUTPUT=... -DOPENSSL_VERSION=... -DCLI11=... -DOPENSSL=... -DMINGW=... -DGCC=...
#       -DBROTLI=... -DPAGE_NOTICES=... -P notices.cmake
foreach(var OUTPUT OPENSSL_VERSION CLI11 OPENSSL MINGW GCC BROTLI PAGE_NOTICES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "notices.cmake: ${var} is not set")
  endif()
endforeach()
string(REPEAT "=" 72 rule)
set(text
"Third-party notices for hshield.exe and helion-shield.exe (Helion Shield for Windows)
${rule}

Helion Shield is licensed under the Apache License 2.0 (see the copyright file beside this
one). hshield.exe and helion-shield.exe are linked statically: they carry the code listed here,
each part under its own licence.
")
foreach(part "CLI11 (in hshield.exe);BSD-3-Clause;${CLI11}"
             "OpenSSL ${OPENSSL_VERSION} (libcrypto, built from Debian's source package);Apache-2.0;${OPENSSL}"
             "brotli's decoder (in helion-shield.exe, built from Debian's source package);MIT;${BROTLI}"
             "mingw-w64 runtime and winpthreads;Zope Public License, MIT and others, as listed;${MINGW}"
             "GCC runtime libraries (libgcc, libstdc++);GPL-3.0+ with the GCC Runtime Library Exception;${GCC}")
  list(GET part 0 name)
  list(GET part 1 licence)
  list(GET part 2 file)
  file(READ ${file} notice)
  string(APPEND text "\n${rule}\n${name}\nLicense: ${licence}\n${rule}\n\n${notice}")
endforeach()
file(READ ${PAGE_NOTICES} page)
string(APPEND text "\n${rule}\nhelion-shield.exe: the page set (npm packages bundled by the page build, fonts included)\n${rule}\n\n${page}")
file(WRITE ${OUTPUT}.tmp "${text}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
