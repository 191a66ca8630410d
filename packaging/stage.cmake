# Run by CPack on the staged files before it packs them. The program is
# stripped as Debian's dh_strip does: of its symbols, and also of the
# compiler's name and version (.comment) and the .note section, which an
# installed program has no use for. The lintian overrides belong to the
# package alone, not to `make install`.
execute_process(COMMAND ${CPACK_TRELLIS_STRIP} --remove-section=.comment --remove-section=.note
                        ${CPACK_TEMPORARY_DIRECTORY}${CPACK_TRELLIS_PROGRAM}
                COMMAND_ERROR_IS_FATAL ANY)
set(overrides ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CPACK_TRELLIS_LINTIAN_OVERRIDES} ${overrides}/trellisworth)
# Whatever mode the checkout gave its source.
file(CHMOD ${overrides}/trellisworth PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
