/*
 * Delegates to MD5HexText, substituting an empty string for null.
 */
#include "platform/orvane/md5_encrypt.h"

#include "common/md5.h"

void CMD5Encrypt::EncryptData(const char* text, char out[33]) { MD5HexText(text ? text : "", out); }
