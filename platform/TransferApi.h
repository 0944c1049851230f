// The table of libcurl, libssh and OpenSSL functions that the transfer library (libQuillonTransfer.so, beside the
// program) hands out. Those libraries and what they pull in (GnuTLS, Kerberos, LDAP, p11-kit...) are mapped only
// once something connects, sends mail, downloads or posts: a start that does none of that loads none of them.
// Callers include TransferCalls.h, which routes the functions' names through QvTransfer().
#pragma once

#include "platform/TransferLoad.h"

#include <atomic>

#include <curl/curl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#define QV_TRANSFER_FUNCTIONS(X) \
    X(ASN1_TIME_to_tm) \
    X(EVP_sha256) \
    X(SSL_CTX_ctrl) \
    X(SSL_CTX_get0_param) \
    X(SSL_CTX_set_verify) \
    X(X509_NAME_oneline) \
    X(X509_STORE_CTX_get_current_cert) \
    X(X509_STORE_CTX_get_error) \
    X(X509_STORE_CTX_get_error_depth) \
    X(X509_STORE_CTX_set_error) \
    X(X509_VERIFY_PARAM_set1_host) \
    X(X509_VERIFY_PARAM_set1_ip_asc) \
    X(X509_digest) \
    X(X509_get0_notAfter) \
    X(X509_get0_notBefore) \
    X(X509_get_issuer_name) \
    X(X509_get_subject_name) \
    X(X509_verify_cert_error_string) \
    X(curl_easy_cleanup) \
    X(curl_easy_getinfo) \
    X(curl_easy_init) \
    X(curl_easy_perform) \
    X(curl_easy_setopt) \
    X(curl_easy_strerror) \
    X(curl_global_init) \
    X(curl_mime_addpart) \
    X(curl_mime_data) \
    X(curl_mime_encoder) \
    X(curl_mime_filedata) \
    X(curl_mime_filename) \
    X(curl_mime_free) \
    X(curl_mime_headers) \
    X(curl_mime_init) \
    X(curl_mime_name) \
    X(curl_mime_type) \
    X(curl_multi_add_handle) \
    X(curl_multi_cleanup) \
    X(curl_multi_info_read) \
    X(curl_multi_init) \
    X(curl_multi_perform) \
    X(curl_multi_poll) \
    X(curl_multi_remove_handle) \
    X(curl_slist_append) \
    X(curl_slist_free_all) \
    X(sftp_async_read) \
    X(sftp_async_read_begin) \
    X(sftp_attributes_free) \
    X(sftp_canonicalize_path) \
    X(sftp_chmod) \
    X(sftp_close) \
    X(sftp_closedir) \
    X(sftp_dir_eof) \
    X(sftp_extension_supported) \
    X(sftp_free) \
    X(sftp_fstat) \
    X(sftp_get_error) \
    X(sftp_init) \
    X(sftp_lstat) \
    X(sftp_mkdir) \
    X(sftp_new) \
    X(sftp_open) \
    X(sftp_opendir) \
    X(sftp_read) \
    X(sftp_readdir) \
    X(sftp_rename) \
    X(sftp_rmdir) \
    X(sftp_seek64) \
    X(sftp_setstat) \
    X(sftp_stat) \
    X(sftp_unlink) \
    X(sftp_write) \
    X(ssh_channel_is_eof) \
    X(ssh_channel_read_timeout) \
    X(ssh_channel_write) \
    X(ssh_clean_pubkey_hash) \
    X(ssh_connect) \
    X(ssh_disconnect) \
    X(ssh_free) \
    X(ssh_get_error) \
    X(ssh_get_fd) \
    X(ssh_get_publickey_hash) \
    X(ssh_get_server_publickey) \
    X(ssh_is_connected) \
    X(ssh_key_free) \
    X(ssh_key_type) \
    X(ssh_key_type_to_char) \
    X(ssh_new) \
    X(ssh_options_set) \
    X(ssh_pki_export_privkey_file) \
    X(ssh_pki_export_privkey_to_pubkey) \
    X(ssh_pki_export_pubkey_base64) \
    X(ssh_pki_generate) \
    X(ssh_pki_import_privkey_file) \
    X(ssh_send_ignore) \
    X(ssh_set_blocking) \
    X(ssh_string_free_char) \
    X(ssh_userauth_kbdint) \
    X(ssh_userauth_kbdint_getinstruction) \
    X(ssh_userauth_kbdint_getname) \
    X(ssh_userauth_kbdint_getnprompts) \
    X(ssh_userauth_kbdint_getprompt) \
    X(ssh_userauth_kbdint_setanswer) \
    X(ssh_userauth_password) \
    X(ssh_userauth_publickey) \

struct TTransferApi {
    int Version;
#define QV_TRANSFER_MEMBER(F) decltype(&::F) F;
    QV_TRANSFER_FUNCTIONS(QV_TRANSFER_MEMBER)
#undef QV_TRANSFER_MEMBER
};

inline constexpr int kTransferModuleVersion = 2;
inline constexpr const char* kTransferEntry = "QuillonTransferModule";
inline constexpr const char* kTransferLibrary = "libQuillonTransfer.so";

// Loads the library at the first call (any thread); raises Exception with TransferLoadMessage's text when it
// cannot be loaded, at this and every later call.
const TTransferApi& LoadTransferApi();
extern std::atomic<const TTransferApi*> gTransferApi;
inline const TTransferApi& QvTransfer() {
    const TTransferApi* api = gTransferApi.load(std::memory_order_acquire);
    return api ? *api : LoadTransferApi();
}
