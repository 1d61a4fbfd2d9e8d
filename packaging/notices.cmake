# Writes the third-party notices installed beside the programs: the code compiled into hshield
# (CLI11, header-only) and the npm packages bundled into helion-shield's page set, as the page
# build listed them with their licence texts.
# cmake -DOUTPUT=... -DPAGE_NOTICES=... -DCLI11_VERSION=... -DCLI11_COPYRIGHT=... -P notices.cmake
foreach(var OUTPUT PAGE_NOTICES CLI11_VERSION CLI11_COPYRIGHT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "notices.cmake: ${var} is not set")
  endif()
endforeach()
file(READ ${PAGE_NOTICES} page)
file(READ ${CLI11_COPYRIGHT} cli11)
string(REPEAT "=" 72 rule)
string(REPEAT "-" 72 thin)
file(WRITE ${OUTPUT}.tmp
"Third-party notices for Helion Shield
${rule}

Helion Shield is licensed under the Apache License 2.0 (see the copyright file beside this
one). Its programs embed the third-party code and fonts listed here, each under its own
licence. Libraries the programs load from the system (OpenSSL, GTK, WebKitGTK, brotli and
others) are not part of them and come with their own packages.

${rule}
hshield: compiled in
${rule}

${thin}
CLI11 ${CLI11_VERSION}
License: BSD-3-Clause
Source: https://github.com/CLIUtils/CLI11

${cli11}
${rule}
helion-shield: the page set (npm packages bundled by the page build, fonts included)
${rule}

${page}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
