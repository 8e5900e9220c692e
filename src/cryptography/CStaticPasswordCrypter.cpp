/*
 * Hashes the password into one key for both forms and supplies the two built-in passwords.
 */
#include "cryptography/CStaticPasswordCrypter.h"

#include "cryptography/CHash.h"

CStaticPasswordCrypter::CStaticPasswordCrypter(const QString& password)
    : m_Password(password)
{ }

QByteArray CStaticPasswordCrypter::getKey(bool alternate) const
{
    return CHash::sha256(m_Password);
}

QString CStaticPasswordCrypter::publicUserDataPassword()
{
    // The escaped character takes two bytes in UTF-8; decoding it as Latin-1 would change the
    // password and so the key.
    return QString::fromUtf8(
        "Nq7#vTz2Lp9!Wm4&Xk8Rb3^Hd6*Gs1~Jf5(Yc0\u00a7Ue8)Ao2_Mi7-Vr3+Bt9=Ck4[Dl6]En1{Fp5}Go8;Hq2:Iu");
}

QString CStaticPasswordCrypter::userBlobPassword()
{
    return QStringLiteral("Zx4Lq8#Rm2Tk9!PWv5&Nb7Hc3*DJf6~Gs1^YUe0(Ao4)MKi8-Vr5+Bt2=Cl7[Dn3]Ep9{Fq6}Gw1;Hx8:Iy0_Jz");
}
