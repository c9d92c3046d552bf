// One pass through every graphics stage; the vertex and geometry shaders take literal arguments.
struct VSOut { float4 pos : SV_Position; float3 colour : COLOUR; };
struct HSConstants { float edges[3] : SV_TessFactor; float inside : SV_InsideTessFactor; };

VSOut VS(float3 pos : POSITION, uniform float scale, uniform int shift)
{
    VSOut o;
    o.pos = float4(pos * scale, 1);
    o.colour = float3(shift, 0, 1);
    return o;
}

HSConstants HSConst(InputPatch<VSOut, 3> patch)
{
    HSConstants c;
    c.edges[0] = c.edges[1] = c.edges[2] = 2;
    c.inside = 2;
    return c;
}

[domain("tri")]
[partitioning("integer")]
[outputtopology("triangle_cw")]
[outputcontrolpoints(3)]
[patchconstantfunc("HSConst")]
VSOut HS(InputPatch<VSOut, 3> patch, uint id : SV_OutputControlPointID)
{
    return patch[id];
}

[domain("tri")]
VSOut DS(HSConstants c, float3 bary : SV_DomainLocation, const OutputPatch<VSOut, 3> patch)
{
    VSOut o;
    o.pos = patch[0].pos * bary.x + patch[1].pos * bary.y + patch[2].pos * bary.z;
    o.colour = patch[0].colour;
    return o;
}

[maxvertexcount(3)]
void GS(triangle VSOut input[3], inout TriangleStream<VSOut> stream, uniform int copies)
{
    for (int i = 0; i < 3; ++i) {
        VSOut v = input[i];
        v.colour *= copies;
        stream.Append(v);
    }
    stream.RestartStrip();
}

float4 PS(VSOut i) : SV_Target { return float4(i.colour, 1); }

technique11 Everything
{
    pass
    {
        SetVertexShader(CompileShader(vs_5_0, VS(0.5, 3)));
        SetHullShader(CompileShader(hs_5_0, HS()));
        SetDomainShader(CompileShader(ds_5_0, DS()));
        SetGeometryShader(CompileShader(gs_5_0, GS(2)));
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}
