# SPDX-License-Identifier: GPL-2.0-or-later
# parquo_install_link(DIR NAME TARGET) installs DIR/NAME as a relative symbolic link to
# TARGET. DIR and TARGET are paths under the install prefix, so the link holds wherever
# the tree is installed or staged (DESTDIR).
function(parquo_install_link dir name target)
    if(IS_ABSOLUTE "${dir}" OR IS_ABSOLUTE "${target}")
        message(FATAL_ERROR "parquo_install_link: ${dir} and ${target} must be under the prefix")
    endif()
    file(RELATIVE_PATH relative_target /${dir} /${target})
    # The link is made in the build folder and installed as a link; it dangles there.
    set(link_dir ${CMAKE_BINARY_DIR}/install-links/${dir})
    file(MAKE_DIRECTORY ${link_dir})
    file(CREATE_LINK ${relative_target} ${link_dir}/${name} SYMBOLIC)
    install(FILES ${link_dir}/${name} DESTINATION ${dir})
endfunction()
