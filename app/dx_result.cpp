/*
 * Turns DirectX result codes into names for traces and message boxes. Two constant tables pair
 * codes with names, and Find searches one table at a time. DirectXErrorName tries the DirectDraw
 * and DirectInput table and then the DirectPlay one, while DirectPlayErrorName uses only the
 * latter, so 0x80004005 reads DDERR_GENERIC from the first function and DPERR_GENERIC from the
 * second. A code without a row gives "unknown", so neither function returns null.
 */
#include "app/dx_result.h"

#include <cstdio>

#include "app/window_proc.h"
#include "platform/os/msgbox.h"

namespace {

// The codes are unsigned, so failure values with the top bit set, such as 0x88760096, compare as
// written. The names are string literals: a returned pointer stays valid for the whole run and
// must not be freed.
struct ResultName {
  uint32_t code;
  const char* name;
};

// Where DirectDraw and DirectInput share a code, the name listed here is the one shown.
const ResultName kDirectXNames[] = {
    {0x00000001, "DI_BUFFEROVERFLOW"},
    {0x80004001, "DDERR_UNSUPPORTED"},
    {0x80004005, "DDERR_GENERIC"},
    {0x80070005, "DIERR_OTHERAPPHASPRIO"},
    {0x8007000C, " DIERR_NOTACQUIRED"},
    {0x8007000E, "DDERR_OUTOFMEMORY"},
    {0x80070015, "DIERR_NOTINITIALIZED"},
    {0x8007001E, "DIERR_INPUTLOST"},
    {0x80070057, "DDERR_INVALIDPARAMS"},
    {0x8007047E, "DIERR_OLDDIRECTINPUTVERSION"},
    {0x8876005F, "DDERR_INCOMPATIBLEPRIMARY"},
    {0x88760064, "DDERR_INVALIDCAPS"},
    {0x8876006E, "DDERR_INVALIDCLIPLIST "},
    {0x88760082, "DDERR_INVALIDOBJECT"},
    {0x88760091, "DDERR_INVALIDPIXELFORMAT"},
    {0x88760096, "DDERR_INVALIDRECT"},
    {0x887600B4, "DDERR_NOALPHAHW"},
    {0x887600CD, "DDERR_NOCLIPLIST"},
    {0x887600D4, "DDERR_NOCOOPERATIVELEVELSET"},
    {0x887600E1, "DDERR_NOEXCLUSIVEMODE"},
    {0x887600E6, "DDERR_NOFLIPHW"},
    {0x887600FA, "DDERR_NOMIRRORHW"},
    {0x88760118, "DDERR_NORASTEROPHW"},
    {0x88760122, "DDERR_NOROTATIONHW"},
    {0x88760136, "DDERR_NOSTRETCHHW"},
    {0x88760154, "DDERR_NOZBUFFERHW"},
    {0x8876017C, "DDERR_OUTOFVIDEOMEMORY"},
    {0x887601AE, "DDERR_SURFACEBUSY"},
    {0x887601C2, "DDERR_SURFACELOST"},
    {0x8876021C, "DDERR_WASSTILLDRAWING"},
    {0x88760233, "DDERR_NODIRECTDRAWHW"},
    {0x88760234, "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {0x88760235, "DDERR_NOEMULATION"},
    {0x8876023A, "DDERR_HWNDSUBCLASSED  "},
    {0x8876023B, "DDERR_HWNDALREADYSET  "},
    {0x8876023F, "DDERR_NOBLTHW"},
    {0x88760240, "DDERR_NODDROPSHW"},
    {0x88760245, "DDERR_EXCLUSIVEMODEALREADYSET  "},
    {0x8876024E, "DDERR_UNSUPPORTEDMODE"},
    {0x8876024F, "DDERR_NOMIPMAPHW"},
};

// DirectPlay's own results are its facility code 0x877 with a number.
constexpr uint32_t Dp(uint32_t n) { return 0x88770000u + n; }

// The numbers given to Dp are decimal: Dp(1000) is 0x887703E8. The facility part keeps them apart
// from DirectDraw's codes, since Dp(150) is 0x88770096, while 0x88760096 in the other table is
// DDERR_INVALIDRECT. Of the six general codes at the top, DirectXErrorName can reach only
// DPERR_PENDING and DPERR_NOINTERFACE here, because the first table already has rows for the other
// four.
const ResultName kDirectPlayNames[] = {
    {0x8000000A, "DPERR_PENDING"},
    {0x80004001, "DPERR_UNSUPPORTED"},
    {0x80004002, "DPERR_NOINTERFACE"},
    {0x80004005, "DPERR_GENERIC"},
    {0x8007000E, "DPERR_OUTOFMEMORY"},
    {0x80070057, "DPERR_INVALIDPARAMS"},
    {Dp(5), "DPERR_ALREADYINITIALIZED"},
    {Dp(10), "DPERR_ACCESSDENIED"},
    {Dp(20), "DPERR_ACTIVEPLAYERS"},
    {Dp(30), "DPERR_BUFFERTOOSMALL"},
    {Dp(40), "DPERR_CANTADDPLAYER"},
    {Dp(50), "DPERR_CANTCREATEGROUP"},
    {Dp(60), "DPERR_CANTCREATEPLAYER"},
    {Dp(70), "DPERR_CANTCREATESESSION"},
    {Dp(80), "DPERR_CAPSNOTAVAILABLEYET"},
    {Dp(90), "DPERR_EXCEPTION"},
    {Dp(120), "DPERR_INVALIDFLAGS"},
    {Dp(130), "DPERR_INVALIDOBJECT"},
    {Dp(150), "DPERR_INVALIDPLAYER"},
    {Dp(155), "DPERR_INVALIDGROUP"},
    {Dp(160), "DPERR_NOCAPS"},
    {Dp(170), "DPERR_NOCONNECTION"},
    {Dp(190), "DPERR_NOMESSAGES"},
    {Dp(200), "DPERR_NONAMESERVERFOUND"},
    {Dp(205), "DPERR_NOPLAYERS"},
    {Dp(210), "DPERR_NOSESSIONS"},
    {Dp(220), "DPERR_SENDTOOBIG"},
    {Dp(230), "DPERR_TIMEOUT"},
    {Dp(240), "DPERR_UNAVAILABLE"},
    {Dp(270), "DPERR_BUSY"},
    {Dp(280), "DPERR_USERCANCEL"},
    {Dp(290), "DPERR_CANNOTCREATESERVER"},
    {Dp(300), "DPERR_PLAYERLOST"},
    {Dp(310), "DPERR_SESSIONLOST"},
    {Dp(320), "DPERR_UNINITIALIZED"},
    {Dp(330), "DPERR_NONEWPLAYERS"},
    {Dp(340), "DPERR_INVALIDPASSWORD"},
    {Dp(350), "DPERR_CONNECTING"},
    {Dp(360), "DPERR_CONNECTIONLOST"},
    {Dp(370), "DPERR_UNKNOWNMESSAGE"},
    {Dp(380), "DPERR_CANCELFAILED"},
    {Dp(390), "DPERR_INVALIDPRIORITY"},
    {Dp(1000), "DPERR_BUFFERTOOLARGE"},
    {Dp(1010), "DPERR_CANTCREATEPROCESS"},
    {Dp(1020), "DPERR_APPNOTSTARTED"},
    {Dp(1030), "DPERR_INVALIDINTERFACE"},
    {Dp(1050), "DPERR_UNKNOWNAPPLICATION"},
    {Dp(1070), "DPERR_NOTLOBBIED"},
    {Dp(2000), "DPERR_AUTHENTICATIONFAILED"},
    {Dp(2010), "DPERR_CANTLOADSSPI"},
    {Dp(2020), "DPERR_ENCRYPTIONFAILED"},
    {Dp(2030), "DPERR_SIGNFAILED"},
    {Dp(2040), "DPERR_CANTLOADSECURITYPACKAGE"},
    {Dp(2050), "DPERR_ENCRYPTIONNOTSUPPORTED"},
    {Dp(2060), "DPERR_CANTLOADCAPI"},
    {Dp(2070), "DPERR_NOTLOGGEDIN"},
    {Dp(2080), "DPERR_LOGONDENIED"},
};

// N is deduced from the array, so a table can gain rows without a count to update. The search is
// linear and the first match wins, so rows need no sorting, but a repeated code would hide the
// later row. Null on a miss lets the caller go on to another table.
template <size_t N>
const char* Find(const ResultName (&table)[N], uint32_t code) {
  for (const ResultName& entry : table)
    if (entry.code == code) return entry.name;
  return nullptr;
}

}  // namespace

// The order of the two searches decides the name of a shared code: 0x8007000E gives
// DDERR_OUTOFMEMORY and never reaches DPERR_OUTOFMEMORY. Neither table has a row for 0, so that
// value gives "unknown" here.
const char* DirectXErrorName(uint32_t code) {
  const char* name = Find(kDirectXNames, code);
  if (!name) name = Find(kDirectPlayNames, code);
  return name ? name : "unknown";
}

const char* DirectPlayErrorName(uint32_t code) {
  // Tested before the search because the table has no row for 0, which would otherwise come back
  // as "unknown".
  if (code == 0) return "DP_OK";  // the session layer's success, named for its traces
  const char* name = Find(kDirectPlayNames, code);
  return name ? name : "unknown";
}

// The text comes first, then an empty line and the name: "Cannot flip" with 0x887601C2 ends in
// "Error = DDERR_SURFACELOST". A null text becomes an empty string, since passing null to %s is
// undefined. snprintf cuts the message to 1023 characters plus the terminator, so a very long text
// pushes the error name out of the box but cannot overrun the buffer.
void ShowDirectXError(uint32_t code, const char* text) {
  char message[1024];
  std::snprintf(message, sizeof message, "%s\n\nError = %s", text ? text : "",
                DirectXErrorName(code));
  os::MessageBox(GetMainWindow(), message, "quenlar", os::MB_OK);
}
