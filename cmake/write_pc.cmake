# SPDX-License-Identifier: MIT
# Run by the install step (install(CODE) in cmake/install.cmake) with HYDROKIT_PC set: writes
# that pkg-config file from HYDROKIT_PC.in with the prefix installed to. A character of the
# prefix that pkg-config would take as a separator or a quote (a blank, an apostrophe) is written
# after a backslash, as pkg-config reads it and writes it back into the flags.
string(REGEX REPLACE "([^A-Za-z0-9_./+,:=@%-])" "\\\\\\1" HYDROKIT_PC_PREFIX
                     "${CMAKE_INSTALL_PREFIX}")
configure_file("${HYDROKIT_PC}.in" "${HYDROKIT_PC}" @ONLY)
