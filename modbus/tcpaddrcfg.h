#pragma once

namespace modb_lib {

// A range of slave addresses reached over MODBUS TCP: either all on one IP
// address (a gateway forwarding by unit identifier) or one device an address
// on consecutive IP addresses.
struct TcpAddrCfg
{
    int m_single_ip = 0;
    int m_ip_start = (192 << 24) | (168 << 16) | 1; // 192.168.0.1
    int m_tcp_port = 502;
    int m_addr_from = 1;
    int m_addr_to = 247;

    bool operator==(const TcpAddrCfg &o) const
    {
        return m_single_ip == o.m_single_ip && m_ip_start == o.m_ip_start && m_tcp_port == o.m_tcp_port
            && m_addr_from == o.m_addr_from && m_addr_to == o.m_addr_to;
    }
};

} // namespace modb_lib
