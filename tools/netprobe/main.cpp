// netprobe: connects to a game server the way the client does (directly, or through the proxy of a
// lobby settings file or of the command line), sends the version check and prints what came back.
//
//   netprobe --host H --port P [--name NAME] [--settings mavo.ini] [--lobby-ini VoruDiru.ini]
//            [--proxy socks4|socks4a|socks5|http --proxy-host H --proxy-port P
//             [--proxy-user U] [--proxy-password-file FILE | --proxy-password P]]
//
// --settings names the file with the [NETWORK] key and greeting (default: mavo.ini beside netprobe).
// --lobby-ini reads the [PROXY] section as the client does; the --proxy flags override it. A password
// given on the command line is visible to other users of the machine: prefer the file forms.
// Exit status: 0 the versions match, 1 the version check failed, 2 no connection, 64 bad usage.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>

#include "net/game_connection.h"
#include "net/log.h"
#include "platform/base/gbk.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr, "netprobe: %s\n", why);
    std::fprintf(stderr,
                 "usage: netprobe --host H --port P [--name NAME] [--settings FILE] [--lobby-ini FILE]\n"
                 "                [--proxy socks4|socks4a|socks5|http --proxy-host H --proxy-port P\n"
                 "                 [--proxy-user U] [--proxy-password-file FILE | --proxy-password P]]\n");
    return 64;
}

int ProxyType(const char* name) {
    const struct {
        const char* name;
        int type;
    } types[] = {{"socks4", PROXY_SOCKS4}, {"socks4a", PROXY_SOCKS4A}, {"socks5", PROXY_SOCKS5}, {"http", PROXY_HTTP}};
    for (const auto& t : types)
        if (strcasecmp(name, t.name) == 0) return t.type;
    return -1;
}

const char* ProxyName(int type) {
    switch (type) {
    case PROXY_SOCKS4: return "socks4";
    case PROXY_SOCKS4A: return "socks4a";
    case PROXY_SOCKS5: return "socks5";
    case PROXY_HTTP: return "http";
    default: return "unknown";
    }
}

// The first line of a file, without its line break.
bool ReadFirstLine(const char* path, std::string* line) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::getline(in, *line);
    while (!line->empty() && (line->back() == '\r' || line->back() == '\n')) line->pop_back();
    return true;
}

void Wipe(std::string& secret) {
    if (!secret.empty()) explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace

int main(int argc, char** argv) {
    std::string host, name = "netprobe", settings, lobbyIni, proxyHost, proxyUser, proxyPassword;
    int port = 0, proxyPort = 0, proxyType = 0;
    bool proxyGiven = false, userGiven = false, passwordGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
        const char* value = argv[++i];
        if (arg == "--host") {
            host = value;
        } else if (arg == "--port") {
            port = std::atoi(value);
        } else if (arg == "--name") {
            name = value;
        } else if (arg == "--settings") {
            settings = value;
        } else if (arg == "--lobby-ini") {
            lobbyIni = value;
        } else if (arg == "--proxy") {
            proxyType = ProxyType(value);
            if (proxyType < 0) return Usage("unknown proxy type");
            proxyGiven = true;
        } else if (arg == "--proxy-host") {
            proxyHost = value;
        } else if (arg == "--proxy-port") {
            proxyPort = std::atoi(value);
        } else if (arg == "--proxy-user") {
            proxyUser = value;
            userGiven = true;
        } else if (arg == "--proxy-password") {
            proxyPassword = value;
            passwordGiven = true;
        } else if (arg == "--proxy-password-file") {
            if (!ReadFirstLine(value, &proxyPassword)) return Usage("cannot read the password file");
            passwordGiven = true;
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }
    if (host.empty() || port <= 0 || port > 65535) return Usage("--host and --port are needed");

    InitLog("netprobe", LOG_TO_FILE | LOG_CRLF);
    if (!RegisterSocketWindowClass()) {
        std::fprintf(stderr, "netprobe: cannot register the socket window class\n");
        return 2;
    }
    CGameConnection connection(nullptr, 0, 0, 0);
    if (!settings.empty()) connection.SetSettingsFile(settings.c_str());
    if (!lobbyIni.empty()) connection.ReadProxySettings(lobbyIni.c_str());
    if (proxyGiven) {
        if (proxyHost.empty() || proxyPort <= 0 || proxyPort > 65535)
            return Usage("--proxy needs --proxy-host and --proxy-port");
        const PROXY_SETTINGS& read = connection.GetProxySettings();
        std::string user = userGiven ? proxyUser : std::string(read.user);
        std::string password = passwordGiven ? proxyPassword : std::string(read.password);
        connection.SetProxySettings(1, proxyType, proxyHost.c_str(), proxyPort, user.c_str(), password.c_str());
        Wipe(password);
    }
    Wipe(proxyPassword);

    const PROXY_SETTINGS& proxy = connection.GetProxySettings();
    if (proxy.need)
        std::printf("connecting to %s:%d through the %s proxy %s:%d%s\n", host.c_str(), port, ProxyName(proxy.type),
                    GbkToUtf8(proxy.host).c_str(), proxy.port, proxy.user[0] ? " with a user name and password" : "");
    else
        std::printf("connecting to %s:%d directly\n", host.c_str(), port);
    std::fflush(stdout);

    connection.SetPacketKey();
    BOOL proxyFailed = FALSE;
    if (!connection.ConnectServer(name.c_str(), host.c_str(), port, &proxyFailed)) {
        std::string text;
        connection.GetConnectFailureText(text, proxyFailed);
        std::printf("connect failed%s: %s\n", proxyFailed ? " (proxy)" : "", GbkToUtf8(text).c_str());
        return 2;
    }
    std::printf("connected\n");
    std::string text;
    int major = 0, minor = 0;
    BOOL ok = connection.SendCheckVersion(text, &major, &minor);
    connection.Disconnect();
    if (ok) {
        std::printf("version check ok: %d.%d\n", kClientMajorVersion, kClientMinorVersion);
        return 0;
    }
    std::printf("version check failed: %s", GbkToUtf8(text).c_str());
    if (major) std::printf(" (the server wants major version %d)", major);
    if (minor) std::printf(" (the server wants minor version %d)", minor);
    std::printf("\n");
    return 1;
}
