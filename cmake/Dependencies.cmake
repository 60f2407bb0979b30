# Every library comes from a Debian package installed by scripts/deps.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)

find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(qs_recast INTERFACE)
target_include_directories(qs_recast INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
target_link_libraries(qs_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

find_path(STB_INCLUDE_DIR stb/stb_truetype.h REQUIRED)
add_library(qs_stb INTERFACE)
# A system header: its own warnings are not ours.
target_include_directories(qs_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR}/stb)

find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
# Debian builds cpp-httplib as a compiled library; its header only declares the client and server.
find_library(HTTPLIB_LIB cpp-httplib REQUIRED)
add_library(qs_httplib INTERFACE)
target_include_directories(qs_httplib INTERFACE ${HTTPLIB_INCLUDE_DIR})
target_link_libraries(qs_httplib INTERFACE ${HTTPLIB_LIB} Threads::Threads)
