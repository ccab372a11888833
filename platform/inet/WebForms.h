#pragma once

// How the programs reach the organization's web forms: where an address of
// the reference data lies, whether an address may carry a password, and the
// one encoding of the values they put into a query.

#include <QString>

namespace kb {

// An organization address of the reference data: one that names no host
// (it begins with "/") lies on the installation's web site, its setting
// HQSite, so that an installation moved to another site follows it. Any
// other address comes back as it is.
QString SiteAddress(const QString& address);

// Whether an address may carry a password: an https address with a host,
// or an http address of a loopback address, written as an address.
bool SecureAddress(const QString& address);

// What the user is told when a page that would receive a password has an
// address that is not secure (`page`: the address without its query).
QString InsecureAddressText(const QString& page);

// A query value as a web form sends it: a blank as "+", every character but
// letters, digits and "-._~" as %XX of its UTF-8 bytes, so that no value
// can add a field, end the query or change the address.
QString URLEncode(const QString& text);

} // namespace kb
