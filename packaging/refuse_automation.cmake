# Run by cpack before it writes the package of a build configured with HS_AUTOMATION.
message(FATAL_ERROR
        "this build lets WebDriver sessions drive the window (HS_AUTOMATION=ON): package a build "
        "configured without it")
