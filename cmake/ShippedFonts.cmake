# The fonts the game draws its text in ship with its data: the build copies them, with their
# licences, from where their Debian packages put them into its own assets/fonts/, which the game
# reads through its asset tree (and which an APK packs with the rest of assets/).

set(QS_FONT_DIR ${PROJECT_BINARY_DIR}/assets/fonts)
# name in the tree | installed file | Debian package
set(QS_SHIPPED_FONTS
    "DejaVuSans.ttf|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf|fonts-dejavu-core"
    "DejaVuSans-Bold.ttf|/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf|fonts-dejavu-core"
    "Quicksand-Bold.ttf|/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf|fonts-quicksand"
    "DejaVu-LICENSE.txt|/usr/share/doc/fonts-dejavu-core/copyright|fonts-dejavu-core"
    "Quicksand-OFL.txt|/usr/share/doc/fonts-quicksand/copyright|fonts-quicksand")

set(_qs_font_outputs "")
foreach(entry ${QS_SHIPPED_FONTS})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 source)
    list(GET fields 2 package)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "${source} is missing: the game ships it as assets/fonts/${name}. "
                            "Install the Debian package ${package} (scripts/deps does).")
    endif()
    add_custom_command(OUTPUT ${QS_FONT_DIR}/${name}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QS_FONT_DIR}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${QS_FONT_DIR}/${name}
        DEPENDS ${source}
        COMMENT "Shipping ${name}"
        VERBATIM)
    list(APPEND _qs_font_outputs ${QS_FONT_DIR}/${name})
endforeach()
add_custom_target(qs_shipped_fonts ALL DEPENDS ${_qs_font_outputs})
