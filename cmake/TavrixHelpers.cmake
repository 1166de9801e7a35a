# Precompiled headers: the Qt, QCoro, JSON and standard headers nearly every
# source includes, compiled once per target instead of once per source.
set(TAVRIX_PCH_HEADERS
  <QByteArray> <QDateTime> <QDebug> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList>
  <QTimer> <QVariant>
  <nlohmann/json.hpp>
  <qcoro/qcorotask.h>
  <algorithm> <chrono> <cmath> <functional> <memory> <optional> <stdexcept> <vector>)

# tavrix_use_pch(<target> [TEST]): the shared precompiled headers for a
# target; TEST adds Qt Test.
function(tavrix_use_pch target)
  if(NOT TAVRIX_PCH)
    return()
  endif()
  cmake_parse_arguments(P "TEST" "" "" ${ARGN})
  set(headers ${TAVRIX_PCH_HEADERS})
  if(P_TEST)
    list(APPEND headers <QSignalSpy> <QTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# tavrix_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <seconds>] [PORTS <ports...>])
# One Qt Test executable per area, registered with CTest and run headless.
function(tavrix_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;PORTS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE tavrix_test_support ${T_LIBS} tavrix_warnings)
  # Test programs share the precompiled headers of the test support library.
  if(TAVRIX_PCH)
    target_precompile_headers(${T_NAME} REUSE_FROM tavrix_test_support)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 150)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  # The sanitizers' quarantine of freed memory is a quarter of its standard
  # size: at 256 MB in each of 30 test programs at once, the suite under the
  # sanitizers ran a 24 GB machine without swap out of memory.
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TAVRIX_TEST_CERT_DIR=${TAVRIX_TEST_CERT_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=64;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  # Tests that listen on or probe a fixed port of the loopback addresses
  # (PORTS 9100 65534) never run at the same time as another such test.
  if(T_PORTS)
    list(TRANSFORM T_PORTS PREPEND "loopback_port_")
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_PORTS}")
  endif()
endfunction()

# tavrix_add_bench(NAME <name> SOURCES <files...> [LIBS <targets...>])
function(tavrix_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark ${B_LIBS} tavrix_warnings)
  tavrix_use_pch(${B_NAME})
endfunction()
