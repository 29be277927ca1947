// mavo_demo advert: the advert pane showing a page of a loopback server.
#pragma once

#include <string>

int RunAdvertScene(const std::string& screenshot);
