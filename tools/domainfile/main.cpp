// mavo_domainfile: writes an allowed-domain list for the browser panes by hand.
//
//   mavo_domainfile [--key HEX] OUTPUT HOST...      write OUTPUT with one record per host
//   mavo_domainfile [--key HEX] --list INPUT        print the hosts of INPUT, one a line
//
// The key is the 32 hexadecimal digits of [ADVERT] DomainKey in the game's mavo.ini; without --key the
// default key is used.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/advert_domains.h"

namespace {

int Usage() {
    fprintf(stderr,
            "usage: mavo_domainfile [--key HEX] OUTPUT HOST...\n"
            "       mavo_domainfile [--key HEX] --list INPUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    BYTE key[kDomainKeyBytes];
    memcpy(key, kDefaultDomainKey, sizeof key);
    int i = 1;
    if (i + 1 < argc && strcmp(argv[i], "--key") == 0) {
        if (!ParseDomainKey(argv[i + 1], key)) {
            fprintf(stderr, "mavo_domainfile: the key is not 32 hexadecimal digits\n");
            return 2;
        }
        i += 2;
    }
    if (i + 1 < argc && strcmp(argv[i], "--list") == 0) {
        for (const std::string& host : ReadDomainFile(argv[i + 1], key)) printf("%s\n", host.c_str());
        return 0;
    }
    if (i + 1 >= argc) return Usage();
    const char* output = argv[i++];
    std::vector<std::string> hosts(argv + i, argv + argc);
    for (const std::string& host : hosts)
        if (host.size() >= kDomainRecordBytes) {
            fprintf(stderr, "mavo_domainfile: %s is longer than %d bytes\n", host.c_str(), kDomainRecordBytes - 1);
            return 2;
        }
    if (!WriteDomainFile(output, hosts, key)) {
        fprintf(stderr, "mavo_domainfile: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
