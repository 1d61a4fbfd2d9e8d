# The product icon: the emblem on a near-black navy square, rendered with rsvg-convert into a
# hicolor tree (HS_ICON_DIR/<N>x<N>/apps/<id>.png). The window icon is the 32-pixel image.
find_program(RSVG_CONVERT_EXE rsvg-convert REQUIRED)

set(HS_EMBLEM_SVG ${CMAKE_SOURCE_DIR}/web/src/theme/emblem.svg)
set(HS_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor CACHE INTERNAL "Rendered product icons")
set(HS_ICON_SIZES 16 24 32 48 64 256 CACHE INTERNAL "Product icon sizes in pixels")
set(HS_ICON_BACKGROUND "#0b1020")

set(icon_files)
foreach(size IN LISTS HS_ICON_SIZES)
  # The emblem fills the square but for a margin of about 1/11 of its side.
  math(EXPR margin "${size} * 3 / 32")
  math(EXPR inner "${size} - 2 * ${margin}")
  set(out ${HS_ICON_DIR}/${size}x${size}/apps/${HS_APP_ID}.png)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HS_ICON_DIR}/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT_EXE} --format png --page-width ${size} --page-height ${size} --left
            ${margin} --top ${margin} --width ${inner} --height ${inner} --background-color
            ${HS_ICON_BACKGROUND} --output ${out} ${HS_EMBLEM_SVG}
    DEPENDS ${HS_EMBLEM_SVG}
    COMMENT "Rendering the ${size}-pixel product icon"
    VERBATIM)
  list(APPEND icon_files ${out})
endforeach()
add_custom_target(product_icons ALL DEPENDS ${icon_files})
