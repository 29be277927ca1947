// mavo_demo browser: a web page in a real window.
#pragma once

int RunBrowserDemo(int argc, char** argv);
