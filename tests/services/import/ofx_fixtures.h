// Small OFX and QFX statements of our own: version 1 (SGML, leaf elements
// without end tags) and version 2 (XML), one with two accounts, one
// investment statement.
#pragma once

#include <QByteArray>
#include <QString>

namespace lark::fixture {

// Builds one version 1 transaction. Leaf elements such as TRNTYPE and NAME have no end tag, and
// only STMTTRN is closed. The arguments are pasted in as they are, so they must not hold markup.
inline QByteArray OfxTran(const char* fitid, const char* date, const char* amount, const char* name) {
  return QByteArray("<STMTTRN>\r\n<TRNTYPE>OTHER\r\n<DTPOSTED>") + date + "\r\n<TRNAMT>" + amount + "\r\n<FITID>" + fitid +
         "\r\n<NAME>" + name + "\r\n</STMTTRN>\r\n";
}

// Version 1 bank statement of account 12345 with the given transactions.
inline QByteArray OfxV1(const QByteArray& trans) {
  // Header lines come first, then a blank line and the body. The body has a sign-on reply and one
  // GBP bank statement for account 12345, whose BANKTRANLIST holds trans between DTSTART and
  // DTEND.
  return QByteArray(
             "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
             "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
             "<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
             "<DTSERVER>20200601120000\r\n<LANGUAGE>ENG\r\n</SONRS>\r\n</SIGNONMSGSRSV1>\r\n"
             "<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<TRNUID>1\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
             "<STMTRS>\r\n<CURDEF>GBP\r\n<BANKACCTFROM>\r\n<BANKID>999\r\n<ACCTID>12345\r\n<ACCTTYPE>CHECKING\r\n"
             "</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n<DTSTART>20200501\r\n<DTEND>20200531\r\n") +
         trans +
         "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>100.00\r\n<DTASOF>20200531\r\n</LEDGERBAL>\r\n</STMTRS>\r\n"
         "</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
}

// A1 is dated 2 May with a time and a zone suffix, and A2 has a date only. A3 is dated 31
// February, so reading it gives an error row.
inline QByteArray OfxV1Sample() {
  return OfxV1(OfxTran("A1", "20200502120000[+1:BST]", "-12.50", "TESCO STORES") +
               OfxTran("A2", "20200503", "1000.00", "SALARY") + OfxTran("A3", "20200231", "-1.00", "BAD DATE"));
}

// One XML statement in USD for account acct. It holds a single debit on 10 May named SHOP, with a
// memo, and every element is closed.
inline QByteArray XmlStatement(const char* acct, const char* fitid, const char* amount) {
  return QByteArray("<STMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS><STMTRS>"
                    "<CURDEF>USD</CURDEF><BANKACCTFROM><BANKID>1</BANKID><ACCTID>") +
         acct +
         "</ACCTID><ACCTTYPE>SAVINGS</ACCTTYPE></BANKACCTFROM><BANKTRANLIST><DTSTART>20200501</DTSTART>"
         "<DTEND>20200531</DTEND><STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20200510</DTPOSTED><TRNAMT>" +
         amount + "</TRNAMT><FITID>" + fitid +
         "</FITID><NAME>SHOP</NAME><MEMO>CARD 1234</MEMO></STMTTRN></BANKTRANLIST><LEDGERBAL><BALAMT>1</BALAMT>"
         "<DTASOF>20200531</DTASOF></LEDGERBAL></STMTRS></STMTTRNRS>\n";
}

// Version 2 (QFX) with two accounts.
inline QByteArray QfxV2TwoAccounts() {
  // The XML and OFX processing instructions head the file. Two statements then sit inside one
  // BANKMSGSRSV1, with account 111 first.
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                    "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
                    "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
                    "<DTSERVER>20200601</DTSERVER><LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1>\n") +
         XmlStatement("111", "X1", "-7.25") + XmlStatement("222", "Y1", "42.00") + "</BANKMSGSRSV1></OFX>\n";
}

// An investment statement in version 1: an investment account with no bank statement, which the
// readers refuse.
inline QByteArray OfxInvestment() {
  return QByteArray("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS>"
                    "<TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><INVSTMTRS><DTASOF>20200101<CURDEF>USD"
                    "<INVACCTFROM><BROKERID>b.com<ACCTID>9</INVACCTFROM></INVSTMTRS></INVSTMTTRNRS>"
                    "</INVSTMTMSGSRSV1></OFX>\r\n");
}

}  // namespace lark::fixture
